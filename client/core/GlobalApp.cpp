#include "client/core/GlobalApp.h"

bool GlobalApp::onClosing = false;

void GlobalApp::Reset() {
    onClosing = false;
}
