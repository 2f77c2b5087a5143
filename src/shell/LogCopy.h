#pragma once

class QListWidget;

// Makes the activity log readable and copyable without changing its place or
// size: a line cut short shows whole as its tooltip; Ctrl+C and the context
// menu's "Copy" copy the selected lines, "Copy all" every line, one per text
// line, oldest first.
void makeCopyable(QListWidget& log);
