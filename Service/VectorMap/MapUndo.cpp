/*
 * Keeps undo steps chained after a built-in head node; pos_ marks the current step, and the first
 * and last nodes are found by walking from it.
 */
#include "Service/VectorMap/MapUndo.h"

#include "Service/VectorMap/VectorMapMessages.h"
#include "core/MessageTable.h"

TUndoList::TUndoList() : pos_(&head_) {}

TUndoList::~TUndoList() { ClearUndo(); }

TUndoNode* TUndoList::FirstUndo() const {
    TUndoNode* n = pos_;
    while (n->Prev) n = n->Prev;
    return n;
}

TUndoNode* TUndoList::LastUndo() const {
    TUndoNode* n = pos_;
    while (n->Next) n = n->Next;
    return n;
}

// Appending always follows the last node, even when pos_ is earlier, so later steps are kept.
TUndoNode* TUndoList::AddUndo(uint8_t kind, std::unique_ptr<TUndoData> data) {
    TUndoNode* last = LastUndo();
    auto* node = new TUndoNode{kind, std::move(data), last, nullptr};
    last->Next = node;
    pos_ = node;
    return node;
}

void TUndoList::DeleteUndo(TUndoNode* from, TUndoNode* to) {
    if (!from || !to) return;
    if (from == &head_) from = head_.Next;
    if (to == &head_) to = head_.Next;
    if (!from || !to) return;
    // `to` must lie at or after `from`, or nothing is deleted.
    TUndoNode* n = from;
    while (n && n != to) n = n->Next;
    if (!n) return;
    // before is never null, since from is never the head here.
    TUndoNode* before = from->Prev;
    TUndoNode* after = to->Next;
    before->Next = after;
    if (after) after->Prev = before;
    for (TUndoNode* d = from; d != after;) {
        TUndoNode* next = d->Next;
        delete d;
        d = next;
    }
    // pos_ may point at a freed node, so it moves to a surviving one before LastUndo walks from
    // it.
    pos_ = before;
    pos_ = LastUndo();
}

int32_t TUndoList::Count() const {
    int32_t count = 0;
    for (const TUndoNode* n = head_.Next; n; n = n->Next) ++count;
    return count;
}

std::string UndoActionName(uint8_t kind) {
    // Kind k maps to message msgUndoActionFirst + k - 1.
    if (kind < 1 || msgUndoActionFirst + kind - 1 > msgUndoActionLast) return std::string();
    return MessageText(msgUndoActionFirst + kind - 1);
}
