/*
 * Maps typed chip names to the four ROM types through one table of name and type pairs. The same
 * table serves lookup, the listing of alias names, and the checking of input as it is typed.
 */
#include "ui/rom_type_names.h"

#include <QStringList>
#include <utility>

namespace romwriter {
namespace {

// The types first, then the kin that take the same command bytes.
constexpr std::pair<const char*, const char*> kNames[] = {
    {"27256", "27256"},  {"27128", "27128"},  {"2764", "2764"},    {"2864", "2864"},
    {"27C256", "27256"}, {"27256A", "27256"}, {"27C128", "27128"}, {"27128A", "27128"},
    {"27C64", "2764"},   {"2764A", "2764"},   {"28C64", "2864"},   {"2864A", "2864"},
};

}  // namespace

std::optional<QString> RomTypeOfName(const QString& name) {
  const QString wanted = name.trimmed().toUpper();
  for (const auto& [alias, type] : kNames) {
    // Matching ignores case and surrounding spaces: " 27c256 " selects 27256.
    if (wanted == QLatin1String(alias)) return QString::fromLatin1(type);
  }
  return std::nullopt;
}

QString RomTypeAliasesText() {
  QStringList aliases;
  for (const auto& [alias, type] : kNames) {
    // Rows whose name equals their type are the types themselves and stay out of the alias list.
    if (QLatin1String(alias) != QLatin1String(type)) {
      aliases << QStringLiteral("%1 (%2)").arg(QLatin1String(alias), QLatin1String(type));
    }
  }
  return aliases.join(QStringLiteral(", "));
}

QValidator::State RomTypeValidator::validate(QString& input, int&) const {
  const QString typed = input.toUpper();
  if (typed.isEmpty()) return Intermediate;
  bool onTheWay = false;
  for (const auto& [alias, type] : kNames) {
    if (typed == QLatin1String(alias)) return Acceptable;
    // A prefix keeps the input intermediate: "27C" is on its way to 27C256, while "27X" starts no
    // name and is rejected.
    onTheWay = onTheWay || QLatin1String(alias).startsWith(typed);
  }
  return onTheWay ? Intermediate : Invalid;
}

}  // namespace romwriter
