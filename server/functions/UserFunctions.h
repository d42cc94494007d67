#pragma once

#include "server/api/FunctionTable.h"

namespace server {

// "updateUser": the signed-in user changes account fields and gets the
// updated user record back. Devices send either one field (the terms of use,
// the notifications switch) or the whole record they hold, so fields this
// function does not take are ignored; a field it takes with a value of the
// wrong kind refuses the whole call. The profile's own fields (birth date,
// gender, state, city, picture) are checked by ProfileFields.
class UserFunctions {
  public:
    static void Register(FunctionTable& table);
};

}  // namespace server
