// One address syntax in the whole window: the same table of texts through every field that
// takes an address (the range's start, go to, fill, the file's offset, the serial number's
// address) gives the same address, or none, in each.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>
#include <optional>

#include "ui/address_filter_fields.h"
#include "ui/production_dialog.h"
#include "window_fixture.h"

namespace romwriter {

class AddressFieldsTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives a text and the address every field must read from it, for example "#256" and
  // "256d" as decimal 256 = 0x100, and "1FF0" as bare hex 8176; -1 means every field must reject
  // the text.
  void everyFieldReadsAnAddressTheSameWay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("address");  // -1: no address
    QTest::newRow("bare hexadecimal digits") << "100" << 0x100;
    QTest::newRow("0x") << "0x100" << 0x100;
    QTest::newRow("$") << "$100" << 0x100;
    QTest::newRow("h") << "100h" << 0x100;
    QTest::newRow("# decimal") << "#256" << 0x100;
    QTest::newRow("d decimal") << "256d" << 0x100;
    QTest::newRow("letters") << "1FF0" << 0x1FF0;
    QTest::newRow("x alone is no mark") << "x100" << -1;
    QTest::newRow("mark without digits") << "0x" << -1;
    QTest::newRow("decimal point") << "1.5" << -1;
    QTest::newRow("# before hexadecimal") << "#1F" << -1;
  }

  // Each field is put back to empty or 0 after its check, so the next field starts from a clean
  // window.
  void everyFieldReadsAnAddressTheSameWay() {
    QFETCH(QString, text);
    QFETCH(int, address);
    const bool isAddress = address >= 0;
    WindowFixture fixture;
    Tmain& w = fixture.open();

    auto* start = Find<SpinEdit>(w, "SpinEdit1");
    start->setText(text);
    QCOMPARE(start->holdsAddress(), isAddress);
    if (isAddress) QCOMPARE(start->value(), address);
    // Edit3 mirrors the start as a decimal number and is empty when the text is no address.
    QCOMPARE(Find<QLineEdit>(w, "Edit3")->text(), isAddress ? QString::number(address) : QString());
    start->setText(QStringLiteral("0"));

    auto* filters = Find<AddressFilterFields>(w, "AddressFilterFields");
    Find<QLineEdit>(w, "OffsetEdit")->setText(text);
    QCOMPARE(filters->Filters().has_value(), isAddress);
    if (isAddress) QCOMPARE(filters->Filters()->offset, std::int64_t{address});
    Find<QLineEdit>(w, "OffsetEdit")->clear();

    auto* editor = Find<EditorPage>(w, "TabSheet3");
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    auto* grid = Find<StringGrid>(w, "StringGrid1");
    QCOMPARE(editor->GoToAddress(text), isAddress);
    // The grid has 16 bytes per row, with row 1 and column 1 as the first cells; 0x1FF0 lands at
    // row 512 and column 1, and (511)*16 + 0 gives 0x1FF0 back.
    if (isAddress) QCOMPARE((grid->row() - 1) * 16 + grid->col() - 1, address);
    // The fill text is start, end and byte, so "100 100 AA" fills the single byte at 0x100.
    QCOMPARE(editor->Fill(text + u' ' + text + QStringLiteral(" AA")), isAddress);
    if (isAddress)
      QCOMPARE(grid->cellText(address % 16 + 1, address / 16 + 1), QStringLiteral("AA"));
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(0);

    auto* dialog = qobject_cast<ProductionDialog*>(w.OpenProductionDialog());
    Find<QGroupBox>(*dialog, "SerialGroup")->setChecked(true);
    auto* serial = Find<QLineEdit>(*dialog, "SerialAddressEdit");
    serial->setText(text);
    // A serial address that cannot be read is shown in red text.
    QCOMPARE(serial->palette().color(QPalette::Text) == QColor(Qt::red), !isAddress);
    if (isAddress) {
      QVERIFY2(
          dialog->SummaryText().contains(
              QStringLiteral("シリアル番号 %1 から").arg(address, 4, 16, QChar(u'0')).toUpper()),
          qPrintable(dialog->SummaryText()));
    }
    dialog->close();
  }
};

}  // namespace romwriter

QTEST_MAIN(romwriter::AddressFieldsTest)
#include "address_fields_test.moc"
