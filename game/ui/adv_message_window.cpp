#include "game/ui/adv_message_window.h"

#include "engine/core/call_log.h"

AdvMessageWindow::~AdvMessageWindow() {
    recordCall("AdvMessageWindow::~AdvMessageWindow");
}

void AdvMessageWindow::build() {
    recordCall("AdvMessageWindow::build");
}

void AdvMessageWindow::update() {
    recordCall("AdvMessageWindow::update");
}

void AdvMessageWindow::close() {
    recordCall("AdvMessageWindow::close");
}
