#pragma once
// The platform's own open and save pickers (GtkFileChooserNative: the desktop portal where there is
// one, else GTK's dialog), modal to the window that asked.
//
// Threads: GTK main thread only; `done` runs there when the user closes the dialog.
#include <gtk/gtk.h>

#include "platform/file_dialogs.h"

namespace orvane::desktop {

void show_file_chooser(GtkWindow* parent, const platform::FileDialogRequest& request, platform::FileDialogs::Done done);

}  // namespace orvane::desktop
