// A build without the ROM databases' libraries: the window names no ROM and has no
// "ROMデータベース…" item.

#include "ui/rom_identity.h"

namespace romwriter {

struct RomIdentity::Parts {};

RomIdentity::RomIdentity(QWidget*, WriterPage&, OperationLog&, Dialogs&, const std::string&,
                         const std::string&) {}
RomIdentity::~RomIdentity() = default;
void RomIdentity::AddMenuItem(QMenu*) {}
void RomIdentity::IdentifyLoad(const ImageBuffer&, const LoadSummary&) {}
void RomIdentity::IdentifyChipRead(const ImageBuffer&, std::int32_t, std::int32_t) {}
void RomIdentity::LoadSettings() {}
std::optional<std::string> RomIdentity::SaveSettings() const { return std::nullopt; }
QDialog* RomIdentity::OpenDatabaseDialog() { return nullptr; }

}  // namespace romwriter
