/*
 * Holds one process-wide quitting flag; setting it notifies nobody, so readers must ask for it.
 */
#include "client/core/GlobalApp.h"

namespace vorn {

namespace {

bool closing = false;

}  // namespace

bool GlobalApp::onClosing() {
    return closing;
}

void GlobalApp::SetOnClosing(bool onClosing) {
    closing = onClosing;
}

void GlobalApp::Reset() {
    closing = false;
}

}  // namespace vorn
