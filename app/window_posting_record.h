// The window's lines of the posting record: who posted (the connection's user), from which
// server entry and company, as the window shows them when F2 is pressed.
#pragma once

#include "posting/posting_outcome.h"

class TPostingForm;

// Appends the line of each outcome to CONTABILIZACIONES.jsonl of the installation directory,
// answering "" or why it could not. `window` must outlive the recorder.
PostingRecorder WindowPostingRecorder(const TPostingForm& window);
