/*
 * Opens a ROM database file, looks at its first bytes and hands it to the reader for its format.
 * That is the XML parser, with a chooser that picks the machine-list or software-list format by
 * root element, or else the ClrMamePro DAT reader. A file that is neither gets a refusal message.
 * Open and start errors are turned into text first.
 */
#include "identify/database_file.h"

#include <variant>

#include "identify/clrmamepro_dat.h"
#include "identify/database_stream.h"
#include "identify/machine_list_xml.h"
#include "identify/software_list.h"
#include "identify/xml_database_parser.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

// Null when neither format knows the root element.
std::unique_ptr<XmlDatabaseFormat> XmlFormatOf(std::string_view root,
                                               const DatabaseSetSink& sink) {
  if (MachineListXml::IsRoot(root)) return std::make_unique<MachineListXml>(sink);
  if (SoftwareList::IsRoot(root)) return std::make_unique<SoftwareList>(sink);
  return nullptr;
}

// True when the first character after an optional UTF-8 byte-order mark and blanks is "<". An
// empty or all-blank start is false.
bool StartsAsXml(std::string_view start) {
  if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && start[first] == '<';
}

}  // namespace

std::optional<std::string> ReadDatabaseFile(const std::string& path, const DatabaseSetSink& sink) {
  std::variant<DatabaseStream, IoError> opened = DatabaseStream::Open(path);
  if (const IoError* error = std::get_if<IoError>(&opened)) return IoErrorText(error->code);
  DatabaseStream& stream = std::get<DatabaseStream>(opened);
  if (const std::optional<IoError> error = stream.StartError()) return IoErrorText(error->code);
  // XML is tried first. A DAT starts with a keyword, never "<", so the order cannot misroute one.
  if (StartsAsXml(stream.Start())) return ParseXmlDatabase(stream, XmlFormatOf, sink);
  if (ClrMameProDat::IsStart(stream.Start())) return ClrMameProDat(sink).Read(stream);
  return std::string(Translate("ROMデータベースではありません"));
}

}  // namespace romwriter
