#include "client/data/PPrefs.h"

#include "client/data/LocalStorage.h"

LocalStorage* PPrefs::localS = nullptr;

void PPrefs::Init() {
    localS = LocalStorage::Get("PPrefs", true);
}

namespace {
LocalStorage& Store() {
    if (!PPrefs::localS) PPrefs::Init();
    return *PPrefs::localS;
}
}  // namespace

LocalStorage* PPrefs::Set(std::string_view key, const JSON& value, bool /*save*/) {
    LocalStorage& store = Store();
    // No copy through text and no parent: the node is the value itself.
    JSON node = value.IsNullRef() ? JSON() : JSON::Share(value);
    store.data.dict()->insert_or_assign(std::string(key), node);
    store.data.UpdateJson();
    return &store;
}

JSON PPrefs::Get(std::string_view key, const JSON& def) {
    JSON value = Store().data[key];
    return value == nullptr ? def : value;
}

void PPrefs::Save() {
    Store().Save(false, false);
}
void PPrefs::Load() {
    Store().Load();
}
void PPrefs::Clear() {
    Store().Clear();
}

void PPrefs::Reset() {
    localS = nullptr;
}
