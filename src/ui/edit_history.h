#pragma once

#include <QString>
#include <cstddef>
#include <vector>

namespace romwriter {

// The editor's undo and redo: each step is one user action (typing into one cell, a fill, a
// paste) as the cell texts it changed, before and after.
class EditHistory {
 public:
  struct CellChange {
    int address;
    QString before;
    QString after;
  };
  using Step = std::vector<CellChange>;

  // A new step; what was undone can no longer be redone. Typing that goes on in the cell of
  // the last step joins that step, so one undo takes back the whole cell.
  void Record(Step step);
  void RecordTyping(int address, const QString& before, const QString& after);
  // Ends typing into the current cell: the next keys start a step of their own.
  void EndTyping() { m_typingAddress = -1; }

  // The step to take back (apply its `before` texts) or to do again (its `after` texts);
  // nullptr when there is none.
  const Step* Undo();
  const Step* Redo();

  void Clear();

 private:
  std::vector<Step> m_steps;
  std::size_t m_done = 0;
  int m_typingAddress = -1;
};

}  // namespace romwriter
