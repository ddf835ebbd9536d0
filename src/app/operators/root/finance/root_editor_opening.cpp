/*
 * Settles an editor's save: the answer is matched first with the opening, then with the session.
 */
#include "root_editor_opening.h"

#include "operators/root/workspace/root_provider.h"

bool RootEditorOpening::startSave(const std::optional<OrderedJson> &sent)
{
    saving_ = sent.has_value();
    return saving_;
}

bool RootEditorOpening::answersOpening(const RootEditorOpening *editor, quint64 generation)
{
    return editor && generation == editor->generation_ && editor->shown_;
}

bool RootEditorOpening::takeAnswer(RootEditorOpening *editor, quint64 generation, const QPointer<RootProvider> &root,
                                   const std::function<void()> &closed)
{
    // Comes before any use of `editor`, which may be null; an editor opened anew may be saving
    // again, and its flag must stay.
    if (!answersOpening(editor, generation))
        return false;
    editor->saving_ = false;
    if (root && root->sessionEpoch() == editor->epoch_)
        return true;
    editor->shown_ = false;
    closed();
    return false;
}
