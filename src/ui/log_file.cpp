#include "ui/log_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace romwriter {

bool LogFile::Append(const QString& line) {
  const QByteArray bytes = (line + u'\n').toUtf8();
  const QFileInfo info(m_path);
  if (!QDir().mkpath(info.absolutePath())) return false;
  if (info.exists() && info.size() + bytes.size() > kRotateBytes) {
    const QString aside = m_path + QStringLiteral(".1");
    QFile::remove(aside);
    if (!QFile::rename(m_path, aside)) return false;
  }
  QFile file(m_path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  return file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace romwriter
