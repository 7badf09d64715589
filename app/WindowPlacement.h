#pragma once

class QWidget;

// Where the main window was when the user last closed it, kept between runs
// in the user's own settings (QSettings under the application's name). It
// belongs to the desktop, not to Setting.txt, which lives with the working
// directory.
namespace WindowPlacement {

// Puts the window where it was last closed; false at a first start, when the
// window keeps the size it has.
bool Restore(QWidget& window);
void Save(const QWidget& window);

}  // namespace WindowPlacement
