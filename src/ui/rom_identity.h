#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "image/image_buffer.h"
#include "image/load_summary.h"

class QDialog;
class QMenu;
class QWidget;

namespace romwriter {

class Dialogs;
class OperationLog;
class WriterPage;

// What the window says of the ROM its image holds, by the databases people have: after a file
// load or a chip read, a line under the writer page's sums shows the best match ("一致:
// pacman / pacman.6e（CRC32 c1e6ab10）") and the log every match; 表示 → "ROMデータベース…"
// lists the databases in use, adds folders and rebuilds their index. The look-up runs on a
// thread of its own. A build without the databases' libraries (Windows) shows none of it.
class RomIdentity {
 public:
  RomIdentity(QWidget* window, WriterPage& page, OperationLog& log, Dialogs& dialogs,
              const std::string& title, const std::string& settingsPath);
  ~RomIdentity();
  RomIdentity(const RomIdentity&) = delete;
  RomIdentity& operator=(const RomIdentity&) = delete;

  void AddMenuItem(QMenu* view);
  // What a load placed (the file as the chip it would program), or the range a chip read gave.
  void IdentifyLoad(const ImageBuffer& image, const LoadSummary& summary);
  void IdentifyChipRead(const ImageBuffer& image, std::int32_t start, std::int32_t end);

  // The databases added in the dialog, from and to the settings file.
  void LoadSettings();
  // std::nullopt when written, else why the settings file cannot be.
  std::optional<std::string> SaveSettings() const;

  // "ROMデータベース…", open beside the window until it is closed; nullptr in a build without it.
  QDialog* OpenDatabaseDialog();

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
};

}  // namespace romwriter
