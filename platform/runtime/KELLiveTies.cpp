#include "KELLiveTies.h"

#include <new>
#include <unordered_map>

namespace {

// Keyed by object: an object has a tie per interface asked, rarely more than
// a few, so the entries of one object are scanned.
using Book = std::unordered_multimap<const KELBaseUnknown*, KELLiveTie>;

// Never destroyed: a tie may go during the static destruction of its holder.
// Built in static storage, so that a first look-up allocates nothing and
// cannot fail.
Book& book() {
  alignas(Book) static unsigned char storage[sizeof(Book)];
  static Book& ties = *::new (storage) Book;
  return ties;
}

}  // namespace

// The runtime's callers are built without exceptions in mind: a failure is
// answered with null, and the book is as it was.
KELLiveTie* KELEnterLiveTie(const KELLiveTie& tie) {
  try {
    return &book().emplace(tie._Object, tie)->second;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

const KELLiveTie* KELFindLiveTie(const KELBaseUnknown* object, const GUID& iid) {
  const auto range = book().equal_range(object);
  for (auto it = range.first; it != range.second; ++it)
    if (*it->second._InterfaceId == iid) return &it->second;
  return nullptr;
}

void KELRemoveLiveTie(const IUnknown* tie, const KELBaseUnknown* object) {
  Book& ties = book();
  const auto range = ties.equal_range(object);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second._Tie == tie) {
      ties.erase(it);
      return;
    }
}

int KELLiveTieCount() { return static_cast<int>(book().size()); }
