#include "client/core/ExtendedBehaviour.h"

namespace vorn {

// Out of line so that the class has one home for its vtable.
ExtendedBehaviour::~ExtendedBehaviour() = default;

}  // namespace vorn
