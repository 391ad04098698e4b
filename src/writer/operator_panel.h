#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/image_buffer.h"
#include "image/load_diagnostics.h"
#include "image/load_summary.h"

namespace romwriter {

// The two progress bars of the writer page.
enum class ProgressBarId {
  Transfer,     // bytes moved between the PC and the writer
  Programming,  // the writer's programming progress
};

// The button a question's box starts on: what Enter answers.
enum class DefaultAnswer { Yes, No };

// Everything the writer operations take from the user's side: the window's controls, the
// terminal of the command-line tool, or a recorder in tests. Every call comes from the
// thread that runs the operation. Texts are UTF-8.
class OperatorPanel {
 public:
  virtual ~OperatorPanel() = default;

  // The address range as the user has set it at the moment of asking: the start field's
  // value and the end field's value (inclusive). Nothing forces start <= end.
  virtual std::int32_t StartAddress() = 0;
  virtual std::int32_t EndAddress() = 0;
  // The ROM type box's text, unchanged: it may name no ROM type at all.
  virtual std::string RomTypeText() = 0;
  // The port name box's text, unchanged: it may be empty.
  virtual std::string PortName() = 0;

  // Replaces the status line's text.
  virtual void ShowStatus(std::string_view text) = 0;
  // Replaces the status line's text and repaints it before returning, because the caller is
  // about to hold the thread.
  virtual void ShowStatusAtOnce(std::string_view text) = 0;
  virtual void Beep() = 0;
  // A plain message box with one OK button; returns once the user has closed it.
  virtual void ShowMessage(std::string_view text) = 0;
  // A Yes/No confirmation; true for Yes. Closing the box without an answer counts as the
  // default answer, Esc as No.
  virtual bool AskYesNo(std::string_view text, DefaultAnswer defaultAnswer) = 0;
  // The writer's checksum of a transfer that matched the PC's, beside the success text.
  virtual void ShowWriterChecksum(std::uint16_t sum) = 0;

  // Shows the bar with the range 0 to max (max >= 0) at position 0.
  virtual void SetUpProgress(ProgressBarId bar, std::int32_t max) = 0;
  // A position beyond the set-up's max shows a full bar.
  virtual void SetProgress(ProgressBarId bar, std::int32_t position) = 0;
  virtual void HideProgress(ProgressBarId bar) = 0;

  // Lets pending messages run during a long exchange: the port's line events, and on a panel
  // that shares its thread with the user's side, queued input and repaints. The page control is
  // disabled meanwhile, so no operation starts from here.
  virtual void ProcessMessages() = 0;
  // Disabled while any writer operation runs.
  virtual void SetPageControlEnabled(bool enabled) = 0;

  // Loads the image file the user named, in the format the user chose, into the image
  // buffer, with the offset and split the user gave. Reports what went wrong itself (status
  // line, error box), shows the load's summary, hands every line diagnostic to `diagnostics`
  // and what the file held to `summary`; true when loaded.
  virtual bool LoadImageFile(LoadDiagnostics& diagnostics, LoadSummary& summary) = 0;
  // The file just loaded has bad lines, whose diagnostics the load has shown. True to send it
  // all the same: the window asks, with No the default; the terminal answers as its options
  // say.
  virtual bool SendDespiteBadLines(const LoadDiagnostics& diagnostics) = 0;
  // The file just loaded gave no byte in the range; `text` says where its bytes lie. With an
  // `offset` that would bring them in, true when the next load is to use it (the window asks,
  // No the default, and puts it into its offset field); false stops the operation.
  virtual bool LoadAgainWithOffset(std::string_view text, std::optional<std::int64_t> offset) = 0;
  // Some of the file's bytes lie outside the range, as `text` says. True to send the range all
  // the same: the window asks, with No the default; the terminal answers as its options say.
  virtual bool SendDespiteBytesOutside(std::string_view text) = 0;
  // Sets the address range to the whole chip of the ROM type shown.
  virtual void ApplyRomType() = 0;
  virtual ImageBuffer& ImageBuf() = 0;
};

}  // namespace romwriter
