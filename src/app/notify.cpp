#include "app/notify.h"

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace {

struct Listener {
    QPointer<QObject> owner;
    std::function<void(Change)> call;
};

std::vector<Listener>& listeners() {
    static std::vector<Listener> all;
    return all;
}

} // namespace

void listenForChanges(QObject* owner, std::function<void(Change)> listener) {
    listeners().push_back({owner, std::move(listener)});
}

void notifyChange(Change what) {
    auto& all = listeners();
    std::erase_if(all, [](const Listener& l) { return l.owner.isNull(); });
    // A copy: a listener may open a window that registers, or close one.
    const std::vector<Listener> now = all;
    for (const Listener& l : now)
        if (!l.owner.isNull()) l.call(what);
}
