#pragma once

// Files a launcher update could not replace while the launcher ran: the browser runtime's files
// (.\update\cef_update.txt) and the fonts (.\update\font_update.txt). Each list is a JSON array
// of names relative to the launcher folder; the new files wait under the same names in .\update.
// Run by the "replace" process and by the font installer; no locking.

// Copies every listed browser file into place and deletes the list, whatever failed.
void ApplyDeferredCefUpdate();
// Copies every listed font into the font folder and the launcher folder; when a font could not
// be put into the font folder, the list stays for the next pass holding the fonts that failed.
void ApplyDeferredFontUpdate();
