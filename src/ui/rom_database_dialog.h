#pragma once

#include <QDialog>
#include <QString>

#include "identify/database_sources.h"
#include "identify/rom_index_store.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace romwriter {

class Dialogs;
class RomIdentifier;

// "ROMデータベース": the databases the window names ROMs by, each with the files and ROMs its
// index holds. The user's own folder and MAME's hash folder are always used (and said where
// they would be when they are not there); folders of databases and of ROM files are added and
// removed here, and "索引を作り直す" builds every index anew. Nothing waits: the indexes are
// opened and built on the identifier's thread.
class RomDatabaseDialog final : public QDialog {
  Q_OBJECT

 public:
  // `added` is the window's list of added databases, changed here.
  RomDatabaseDialog(RomIdentifier& identifier, Dialogs& dialogs, const QString& title,
                    DatabaseChoice& added, QWidget* parent = nullptr);

  // The indexes of the databases in use opened anew, or built anew with `rebuild`; the list
  // shows them once they are.
  void Survey(bool rebuild);

 signals:
  // The list was shown from the indexes: after each survey.
  void surveyed();

 private:
  void ShowIndexes(const OpenedIndexes& opened);
  void AddFolder(bool romFiles);
  void RemoveChosen();

  RomIdentifier& m_identifier;
  Dialogs& m_dialogs;
  QString m_title;
  DatabaseChoice& m_added;
  unsigned m_survey = 0;  // the newest survey asked for; older answers are dropped
  QTreeWidget* m_list;
  QLabel* m_state;
  QPushButton* m_remove;
  QPushButton* m_rebuild;
};

}  // namespace romwriter
