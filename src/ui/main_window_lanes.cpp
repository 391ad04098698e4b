#include <QFileInfo>
#include <QStringList>
#include <QTabWidget>
#include <vector>

#include "image/format_choice.h"
#include "image/image_loader.h"
#include "image/lane_join.h"
#include "image/load_diagnostics.h"
#include "ui/dialogs.h"
#include "ui/editor_page.h"
#include "ui/image_edits.h"
#include "ui/main_window.h"
#include "ui/rom_identity.h"
#include "ui/ui_text.h"
#include "ui/writer_page.h"

namespace romwriter {

void Tmain::JoinLanesClick(int lanes) {
  if (OperationRunning()) return;
  const std::optional<AddressFilters> filters = FiltersToLoadWith();
  if (!filters) return;
  // Lane by lane, so the order of the dumps is the operator's, never a guess from their names.
  std::vector<QString> files;
  QStringList names;
  for (int k = 0; k < lanes; ++k) {
    ShowStatusAtOnce(UiText("%1 番目のレーン（D%2–D%3）のダンプを選んでください")
                         .arg(k + 1)
                         .arg(8 * k)
                         .arg(8 * k + 7)
                         .toStdString());
    const std::optional<QString> file = m_dialogs.chooseFileToOpen(
        this, files.empty() ? m_writerPage->FileName() : files.back());
    if (!file) {
      ShowStatus(UiText("レーンの結合をやめました").toStdString());
      return;
    }
    files.push_back(*file);
    names << QFileInfo(*file).fileName();
  }
  if (!m_edits->mayReplace(this, UiText("バッファに保存していない編集があります。\n"
                                        "ファイル「%1」を読み込んで置き換えますか？")
                                     .arg(names.join(QStringLiteral(" + "))))) {
    return;
  }
  // Each dump is a file of its own, by its name or content; the filters act on the joined image.
  std::vector<ImageBuffer> images(files.size());
  std::vector<LoadSummary> summaries(files.size());
  std::vector<ByteLane> joined;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const std::string file = files[k].toStdString();
    LoadDiagnostics diagnostics;
    UnshownDiagnostics unshown;
    const LoadResult result = romwriter::LoadImageFile(
        file, FormatIndexForFileName(file), images[k],
        [&](const std::string& text, std::uint64_t repeats) {
          diagnostics.Add(text, repeats);
          ShowLoadDiagnostic(text, repeats, unshown);
        },
        &summaries[k], LoadOptions{.formatFromName = true});
    ShowUnshownDiagnostics(unshown);
    if (result.status == LoadResult::Status::IoFailed) {
      ShowErrorBox(FileErrorText(files[k], result.error.code));
    }
    if (result.status != LoadResult::Status::Loaded) return;
    summaries[k].badLines = diagnostics.BadLines();
    joined.push_back({images[k], summaries[k]});
  }
  const LoadSummary summary = JoinLanes(joined, *filters, m_imageBuf);
  ShowLoadedImage(summary);
  // The lanes' bad lines are asked about before the buffer is programmed, as a file's are.
  m_bufferContents.LoadedFile(names.join(QStringLiteral(" + ")), *filters, summary.badLines);
  ShowRangeChecksum();
  m_romIdentity->IdentifyLoad(m_imageBuf, summary);
  ShowPage(PageControl1->indexOf(m_editorPage));
}

}  // namespace romwriter
