#pragma once
// How the host asks text widgets' validators (ITextDataValidation): as a
// person edits, quietly; when a dialog's OK is pressed, with the refusal
// reported. A widget without a validator is always legal.
#include "IControlView.h"

namespace HostTextValidation {
// After a person's edit of `widget`: asks its validator and remembers a
// legal entry; nothing is reported. kTrue when legal.
bool16 AskAfterEdit(IControlView* widget);
// Asks `widget`'s validator; a refusal is reported with the validator's
// error string (a warning alert), the last legal entry is put back when
// the validator asks for it, and the widget takes the keyboard focus.
bool16 Validate(IControlView* widget);
// The entries of the widgets with validators below `root` (root included)
// become their last legal entries, unasked: what a dialog opens with.
void RememberEntries(IControlView* root);
// Validate on every shown, enabled widget below `root` (root included) in
// widget order; the first refused one (nullptr: none), and no more asked.
IControlView* FirstRefused(IControlView* root);
}  // namespace HostTextValidation
