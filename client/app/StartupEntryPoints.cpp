/*
 * Gives the start-up chain three static steps that return at once.
 */
#include "client/app/StartupEntryPoints.h"

namespace vorn {

void Categories::FillCategoriesList() {}

void Ranking::InitCategoriesTopBar() {}

void League::Init() {}

}  // namespace vorn
