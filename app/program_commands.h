// The commands the program's window runs: the posting run and the adjustment factors.
#pragma once

#include <memory>

#include "base/format_settings.h"
#include "posting/posting_outcome.h"
#include "ui/posting_window.h"
#include "ui/ui_services.h"
#include "ui/window_commands.h"

class TPostingDataModule;

// The program's commands for `window`, over the datasets of `data`; each posting's outcome goes
// to `record`. Every argument must outlive the commands.
std::unique_ptr<WindowCommands> MakeProgramCommands(PostingWindow& window, UiServices& ui,
                                                    TPostingDataModule& data,
                                                    const FormatSettings& settings,
                                                    PostingRecorder record);
