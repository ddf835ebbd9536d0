#pragma once

// What the root finance editors (the fees, limits and rates; a partner bank;
// a bank's branch) share about one opening and its save: the holder and its
// session when the editor opened, the opening's generation (the answer to a
// save of an earlier opening is dropped), whether it is shown and saving.

#include "client/json/ordered_json.h"

#include <QPointer>

#include <functional>
#include <optional>

class RootProvider;

class RootEditorOpening
{
protected:
    // Starts the save of `sent`, the body the fields gave: false, nothing to
    // send, when they gave none (their errors are shown).
    bool startSave(const std::optional<OrderedJson> &sent);
    // Whether the answer to a save sent on `generation` is this opening's:
    // false when `editor` went, was opened anew or closed meanwhile.
    static bool answersOpening(const RootEditorOpening *editor, quint64 generation);
    // Takes the answer to a save sent on `generation` to `root`: false when it
    // is no longer this opening's, or when the session the editor opened in
    // is over (the editor then closes and tells it through `closed`). The
    // editor still there is no longer saving.
    static bool takeAnswer(RootEditorOpening *editor, quint64 generation, const QPointer<RootProvider> &root,
                           const std::function<void()> &closed);

    QPointer<RootProvider> root_;
    qint64 epoch_ = -1;
    quint64 generation_ = 0;
    bool shown_ = false;
    bool saving_ = false;
};
