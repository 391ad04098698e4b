/*
 * Undo history as a list of steps with m_done counting the ones currently applied; steps past
 * m_done form the redo tail, which any new Record discards. m_typingAddress names the cell whose
 * typing still extends the last step; every call except RecordTyping resets it.
 */
#include "ui/edit_history.h"

#include <utility>

namespace romwriter {

void EditHistory::Record(Step step) {
  m_steps.resize(m_done);
  m_steps.push_back(std::move(step));
  m_done = m_steps.size();
  m_typingAddress = -1;
}

void EditHistory::RecordTyping(int address, const QString& before, const QString& after) {
  // Typing joins only while the last step is that cell's typing step and nothing has been undone
  // since.
  if (address == m_typingAddress && m_done == m_steps.size() && m_done > 0) {
    CellChange& typing = m_steps.back().front();
    typing.after = after;
    // Typing that put the cell back as it was is no step to undo.
    if (typing.after == typing.before) {
      m_steps.pop_back();
      m_done = m_steps.size();
      m_typingAddress = -1;
    }
    return;
  }
  Record({{address, before, after}});
  m_typingAddress = address;
}

const EditHistory::Step* EditHistory::Undo() {
  m_typingAddress = -1;
  if (m_done == 0) return nullptr;
  // E.g. with three steps and m_done 3, Undo returns step index 2 and leaves m_done at 2, so the
  // next Redo returns that same step.
  return &m_steps[--m_done];
}

const EditHistory::Step* EditHistory::Redo() {
  m_typingAddress = -1;
  if (m_done == m_steps.size()) return nullptr;
  return &m_steps[m_done++];
}

void EditHistory::Clear() {
  m_steps.clear();
  m_done = 0;
  m_typingAddress = -1;
}

}  // namespace romwriter
