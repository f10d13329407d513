#pragma once

class QWidget;

namespace veltrana {

// A request to end the program from outside (SIGTERM from the session at
// log-out, SIGINT from a terminal, SIGHUP when the terminal goes) closes
// `window` as its close control would, so the program ends the same way:
// its work stops, its sockets close and its files are left whole. Called
// once, with the program's one window.
void closeOnTerminationSignals(QWidget* window);

}  // namespace veltrana
