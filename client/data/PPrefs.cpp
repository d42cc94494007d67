/*
 * Gives static access to one shared LocalStorage document through a file-level pointer. Store
 * opens it on first use, while localS returns the pointer as it is, and Reset only drops the
 * pointer without saving.
 */
#include "client/data/PPrefs.h"

#include "client/data/LocalStorage.h"

namespace vorn {

namespace {

LocalStorage* localStore = nullptr;

LocalStorage& Store() {
    if (!localStore) PPrefs::Init();
    return *localStore;
}

}  // namespace

void PPrefs::Init() {
    localStore = LocalStorage::Get("PPrefs", true);
}

LocalStorage* PPrefs::localS() {
    return localStore;
}

LocalStorage* PPrefs::Set(std::string_view key, const JSON& value, bool /*save*/) {
    LocalStorage& store = Store();
    // No copy through text and no parent: the node is the value itself.
    JSON node = value.IsNullRef() ? JSON() : JSON::Share(value);
    // This writes straight into the dictionary, so UpdateJson has to follow for the document to
    // register the change.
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
    localStore = nullptr;
}

}  // namespace vorn
