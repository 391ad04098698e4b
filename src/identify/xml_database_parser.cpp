/*
 * Drives expat over a DatabaseStream, reading 64 KiB at a time into expat's own buffer and passing
 * each start tag, end tag and piece of text to the format chosen from the root element. The
 * callbacks share one ParseState through expat's user data. Depth counts the open elements, so the
 * root is 1. The format stays null until the root is known. A refused root stops the parser, and
 * the refusal text is returned instead of expat's error.
 */
#include "identify/xml_database_parser.h"

#include <expat.h>

#include <cstring>

#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

constexpr int kBufferBytes = 64 * 1024;

struct ParseState {
  XML_Parser parser;
  const XmlFormatChooser& choose;
  const DatabaseSetSink& sink;
  std::unique_ptr<XmlDatabaseFormat> format;
  int depth = 0;
  std::string refusal;  // the root is no database's
};

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& state = *static_cast<ParseState*>(data);
  // Raised before dispatch and lowered after EndElement, so each element's start and end see the
  // same depth.
  ++state.depth;
  const XmlAttributes list(attributes);
  if (state.depth == 1) {
    state.format = state.choose(name, state.sink);
    if (!state.format) {
      state.refusal =
          FillIn(Translate("ROMデータベースではありません（ルート要素 <%1>）"), {name});
      // The stop makes XML_ParseBuffer fail, which is how the refusal reaches the caller below.
      XML_StopParser(state.parser, XML_FALSE);
      return;
    }
  }
  state.format->StartElement(name, list, state.depth);
}

void XMLCALL EndElement(void* data, const XML_Char* name) {
  auto& state = *static_cast<ParseState*>(data);
  if (state.format) state.format->EndElement(name, state.depth);
  --state.depth;
}

void XMLCALL CharacterData(void* data, const XML_Char* text, int length) {
  auto& state = *static_cast<ParseState*>(data);
  if (state.format) state.format->Text({text, static_cast<std::size_t>(length)});
}

struct ParserDeleter {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

}  // namespace

std::string_view XmlAttributes::Get(std::string_view name) const {
  // The array alternates name and value and ends at a null name, so the loop steps by two.
  for (const char** attribute = list_; attribute[0] != nullptr; attribute += 2) {
    if (name == attribute[0]) return attribute[1];
  }
  return {};
}

std::optional<std::string> ParseXmlDatabase(DatabaseStream& stream, const XmlFormatChooser& choose,
                                            const DatabaseSetSink& sink) {
  // ParserDeleter frees the parser on every return path.
  const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
  if (!parser) return std::string(Translate("メモリーが足りません"));
  ParseState state{parser.get(), choose, sink};
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), StartElement, EndElement);
  XML_SetCharacterDataHandler(parser.get(), CharacterData);
  for (;;) {
    void* buffer = XML_GetBuffer(parser.get(), kBufferBytes);
    if (buffer == nullptr) return std::string(Translate("メモリーが足りません"));
    std::size_t count = 0;
    if (const std::optional<IoError> error =
            stream.Read({static_cast<char*>(buffer), kBufferBytes}, count)) {
      return IoErrorText(error->code);
    }
    // A read of zero bytes is the end; passing it as final lets expat report elements left open.
    const bool last = count == 0;
    if (XML_ParseBuffer(parser.get(), static_cast<int>(count), last) != XML_STATUS_OK) {
      if (!state.refusal.empty()) return state.refusal;
      return FillIn(Translate("%1 行目: XML の誤り（%2）"),
                    {std::to_string(XML_GetCurrentLineNumber(parser.get())),
                     XML_ErrorString(XML_GetErrorCode(parser.get()))});
    }
    if (last) return std::nullopt;
  }
}

}  // namespace romwriter
