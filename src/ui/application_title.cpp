/*
 * Derives the message box title from the program path.
 */
#include "ui/application_title.h"

#include <QString>

namespace romwriter {

std::string ApplicationTitle(std::string_view programPath) {
  // With no slash, npos + 1 wraps to 0, so a bare name is kept whole.
  std::string_view name = programPath.substr(programPath.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  const QString title = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if (title.isEmpty()) return {};
  return (title.left(1) + title.mid(1).toLower()).toStdString();
}

}  // namespace romwriter
