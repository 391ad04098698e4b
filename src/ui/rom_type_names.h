#pragma once

#include <QString>
#include <QValidator>
#include <optional>

namespace romwriter {

// The ROM type box takes the four types and, as names that select them, the names their kin are
// sold under: "27C256" selects 27256, "28C64" 2864. Letters in either case.
std::optional<QString> RomTypeOfName(const QString& name);
// "27C256 → 27256, …": the names the box takes besides the four, for its tooltip.
QString RomTypeAliasesText();

// Lets into the box only what is on its way to one of those names.
class RomTypeValidator final : public QValidator {
  Q_OBJECT

 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

}  // namespace romwriter
