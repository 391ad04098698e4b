// The page "ボード", in builds with board files: its sockets run on the writer page's port,
// and while one runs the window keeps its pages still, as it does for its own operations.

#include <QTabWidget>

#include "ui/board_page.h"
#include "ui/main_window.h"
#include "ui/ui_text.h"
#include "ui/writer_page.h"

namespace romwriter {

void Tmain::AddBoardPage() {
  m_boardPage = new BoardPage(
      *this, m_dialogs, m_title, [this] { return PortName(); },
      [this] { return BoardConnection{Writer().identification, m_writerPage->ChipReads()}; });
  PageControl1->addTab(m_boardPage, UiText("ボード"));
  connect(m_boardPage, &BoardPage::runStarted, this, [this] { SetPageControlEnabled(false); });
  connect(m_boardPage, &BoardPage::runEnded, this, [this] { SetPageControlEnabled(true); });
}

}  // namespace romwriter
