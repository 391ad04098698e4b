// The window's controls, each at the place and size the writer's users know from its manual.

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/focused_wheel.h"
#include "ui/fonts.h"
#include "ui/grid_model.h"
#include "ui/mainu.h"
#include "ui/serial_devices.h"
#include "ui/spin_edit.h"
#include "ui/string_grid.h"

namespace romwriter {
namespace {

constexpr int kWindowFontPixels = 12;
constexpr int kPageFontPixels = 13;
constexpr int kGridFontPixels = 13;

// Every control sits at a fixed place and size in its parent; only the status bar is in a layout.
void Place(QWidget* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
}

// Only the position is given; adjustSize sizes the label to its caption.
QLabel* MakeLabel(QWidget* page, const QString& caption, int left, int top) {
  auto* label = new QLabel(caption, page);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QPushButton* MakeButton(QWidget* page, const QString& caption, int left, int top, int width,
                        int height) {
  auto* button = new QPushButton(caption, page);
  Place(button, left, top, width, height);
  return button;
}

QComboBox* MakeComboBox(QWidget* page, const QStringList& items, const QString& text, int left,
                        int top, int width, int height) {
  auto* combo = new QComboBox(page);
  // The box is editable but NoInsert, so typed texts are never added to the list. The edit text is
  // set after the items, so a text absent from the list (such as "COM1" on a machine without it)
  // still shows.
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  // A half-typed text must stay as typed: the ROM type box announces every change to the
  // writer, and a completion would send a type the user never chose.
  combo->setCompleter(nullptr);
  combo->addItems(items);
  combo->setEditText(text);
  FocusedWheel::InstallOn(combo);
  Place(combo, left, top, width, height);
  return combo;
}

QLineEdit* MakeReadOnlyEdit(QWidget* page, int left, int top, int width, int height) {
  auto* edit = new QLineEdit(page);
  edit->setReadOnly(true);
  Place(edit, left, top, width, height);
  return edit;
}

// Every spin edit has the same 65 by 22 size.
SpinEdit* MakeSpinEdit(QWidget* page, std::int32_t value, int left, int top) {
  auto* spin = new SpinEdit(page);
  spin->setValue(value);
  Place(spin, left, top, 65, 22);
  return spin;
}

QProgressBar* MakeProgressBar(QWidget* page, int left, int top) {
  auto* bar = new QProgressBar(page);
  // The 0 to 100 range only holds until SetUpProgress sets the operation's own maximum. The bar
  // stays hidden until then.
  bar->setRange(0, 100);
  bar->setTextVisible(false);
  bar->hide();
  Place(bar, left, top, 457, 17);
  return bar;
}

}  // namespace

// Must run before CreateEditorPage, which places its controls on TabSheet3, and both before
// ConnectHandlers, which connects to the controls they create.
void Tmain::CreateWriterPage() {
  setFont(ProportionalJapaneseFont(kWindowFontPixels));
  PageControl1 = new QTabWidget(this);
  PageControl1->setFont(ProportionalJapaneseFont(kPageFontPixels));
  Place(PageControl1, 8, 8, 641, 441);
  TabSheet1 = new QWidget;
  TabSheet3 = new QWidget;
  // The tab order decides the indices: the writer page is 0 and the buffer editor 1, the number
  // PageControl1Change compares with.
  PageControl1->addTab(TabSheet1, QStringLiteral("ライター制御"));
  PageControl1->addTab(TabSheet3, QStringLiteral("バッファ編集"));
  QWidget* page = TabSheet1;

  MakeLabel(page, QStringLiteral("通信ポート"), 8, 20);
  const QStringList ports = PortBoxItems();
  ComboBox1 = MakeComboBox(page, ports, "COM1", 72, 16, 65, 21);
  MakeLabel(page, QStringLiteral("ROMタイプ"), 152, 20);
  ComboBox2 = MakeComboBox(page, {"27256", "27128", "2764", "2864"}, "27256", 216, 16, 73, 21);

  MakeLabel(page, QStringLiteral("先頭"), 304, 20);
  SpinEdit1 = MakeSpinEdit(page, 0, 336, 16);
  MakeLabel(page, QStringLiteral("終了"), 416, 20);
  // 32767 is the last address of a 32768-byte range starting at 0.
  SpinEdit2 = MakeSpinEdit(page, 32767, 448, 16);
  Edit3 = MakeReadOnlyEdit(page, 336, 40, 57, 21);
  Edit4 = MakeReadOnlyEdit(page, 448, 40, 57, 21);
  MakeLabel(page, QStringLiteral("サイズ"), 526, 21);
  Edit2 = MakeReadOnlyEdit(page, 568, 16, 57, 21);
  Edit5 = MakeReadOnlyEdit(page, 568, 40, 57, 21);

  RadioGroup1 = new QGroupBox(QStringLiteral("ファイルの種類"), page);
  Place(RadioGroup1, 160, 80, 305, 41);
  RadioGroup1Items = new QButtonGroup(RadioGroup1);
  const QStringList formats{QStringLiteral("インテルＨＥＸ"), QStringLiteral("モトローラＳ"),
                            QStringLiteral("バイナリ")};
  // The group's inner width is split into three columns: (305 - 8) / 3 = 99, so the radios start
  // at x 4, 103 and 202.
  const int columnWidth = (RadioGroup1->width() - 8) / 3;
  for (int item = 0; item < formats.size(); ++item) {
    auto* radio = new QRadioButton(formats[item], RadioGroup1);
    Place(radio, 4 + item * columnWidth, 18, columnWidth, 20);
    // The ids 0, 1 and 2 are what checkedId gives LoadImageFile as the file format. With no radio
    // checked it gives -1.
    RadioGroup1Items->addButton(radio, item);
  }

  MakeLabel(page, QStringLiteral("ファイル名"), 12, 108);
  Button5 = MakeButton(page, QStringLiteral("選択"), 72, 99, 73, 25);
  Edit1 = new QLineEdit(page);
  Place(Edit1, 16, 128, 609, 21);

  // Each operation button is connected in ConnectHandlers to a call on the writer.
  Button1 = MakeButton(page, QStringLiteral("PCからライタにデータを転送しROMに書き込む"), 40, 168,
                       265, 25);
  Button2 =
      MakeButton(page, QStringLiteral("ＰＣのバッファの内容をＲＯＭに書きこむ"), 40, 208, 265, 25);
  Button6 =
      MakeButton(page, QStringLiteral("ROMライタ内のデータをROMに書き込む"), 40, 248, 265, 25);
  Button7 =
      MakeButton(page, QStringLiteral("PCからROMライターにデータを転送する"), 40, 288, 265, 25);
  Button8 = MakeButton(page, QStringLiteral("ROMの内容を読み出しPCに転送する"), 336, 168, 265, 25);
  Button9 =
      MakeButton(page, QStringLiteral("ROMの内容をROMライター内に読み出す"), 336, 208, 265, 25);
  Button11 = MakeButton(page, QStringLiteral("ROMライタ内のデータとROMの比較"), 336, 248, 265, 25);
  Button12 = MakeButton(page, QStringLiteral("ROMのブランクチェック"), 336, 288, 265, 25);

  ProgressBar1 = MakeProgressBar(page, 24, 336);
  ProgressBar2 = MakeProgressBar(page, 24, 360);
  Button4 = MakeButton(page, QStringLiteral("終了"), 520, 330, 81, 49);

  StatusBar1 = new QStatusBar(page);
  // The status bar uses the application's default font, not the page's larger one.
  StatusBar1->setFont(QFont());
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setFixedHeight(19);
  m_statusPanel = new QLabel(StatusBar1);
  // Stretch 1 lets the label fill the bar's width. ShowStatus writes into this label.
  StatusBar1->addWidget(m_statusPanel, 1);
  // The bar keeps to the foot of the page, whose height the style's tab bar decides; every
  // other control keeps its own place, outside the layout.
  auto* foot = new QVBoxLayout(page);
  foot->setContentsMargins(0, 0, 0, 0);
  foot->addStretch();
  foot->addWidget(StatusBar1);
}

void Tmain::CreateEditorPage() {
  // The grid views the same model that BufferToGrid and GridToBuffer fill and read.
  StringGrid1 = new StringGrid(*m_gridModel, TabSheet3);
  StringGrid1->setFont(FixedJapaneseFont(kGridFontPixels));
  Place(StringGrid1, 8, 8, 617, 353);
  Button3 = MakeButton(TabSheet3, QStringLiteral("保存"), 8, 376, 75, 25);
}

void Tmain::ConnectHandlers() {
  connect(SpinEdit1, &SpinEdit::changed, this, &Tmain::SpinEdit1Change);
  connect(SpinEdit2, &SpinEdit::changed, this, &Tmain::SpinEdit2Change);
  // A key the spin edit refuses sounds the window's beep.
  connect(SpinEdit1, &SpinEdit::keyRefused, this, &Tmain::Beep);
  connect(SpinEdit2, &SpinEdit::keyRefused, this, &Tmain::Beep);
  // A pick from the list: Click, then Change. Typing: Change alone. The program's own
  // assignments raise neither, so the writer is not contacted at start-up.
  connect(ComboBox2, &QComboBox::activated, this, [this] {
    ComboBox2Click();
    ComboBox2Change();
  });
  connect(ComboBox2->lineEdit(), &QLineEdit::textEdited, this, &Tmain::ComboBox2Change);
  // Qt takes a typed text that names a list entry for a pick once the typing ends (Enter, or
  // the focus leaving, as it does whenever an announcement disables the page). The typing has
  // been announced key by key already; that second announcement must not happen.
  disconnect(ComboBox2->lineEdit(), &QLineEdit::editingFinished, ComboBox2, nullptr);
  connect(Edit1, &QLineEdit::textChanged, this, &Tmain::Edit1Change);
  connect(Button5, &QPushButton::clicked, this, &Tmain::Button5Click);
  connect(Button4, &QPushButton::clicked, this, &Tmain::Button4click);
  connect(Button3, &QPushButton::clicked, this, &Tmain::Button3Click);
  connect(PageControl1, &QTabWidget::currentChanged, this, &Tmain::PageControl1Change);
  // A callback rather than a signal, because the handler changes the key in place to accept,
  // replace or drop it.
  StringGrid1->setKeyPressHandler([this](QChar& key) { StringGrid1KeyPress(key); });

  connect(Button1, &QPushButton::clicked, this, [this] { m_writer.Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { m_writer.Button2Click(); });
  // The writer calls do not follow the button numbers: Button6 calls B2Click, Button7 B3Click and
  // Button12 B8Click.
  connect(Button6, &QPushButton::clicked, this, [this] { m_writer.B2Click(); });
  connect(Button7, &QPushButton::clicked, this, [this] { m_writer.B3Click(); });
  connect(Button8, &QPushButton::clicked, this, [this] { m_writer.Button8Click(); });
  connect(Button9, &QPushButton::clicked, this, [this] { m_writer.Button9Click(); });
  connect(Button11, &QPushButton::clicked, this, [this] { m_writer.Button11Click(); });
  connect(Button12, &QPushButton::clicked, this, [this] { m_writer.B8Click(); });
}

}  // namespace romwriter
