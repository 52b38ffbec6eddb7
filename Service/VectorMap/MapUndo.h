#pragma once
// The map's undo list: a doubly linked list of steps that begins with a head
// node of kind 0. The program records no undo steps itself; it keeps the
// list and clears it with the map.
#include <cstdint>
#include <memory>
#include <string>

// The data of one undo step; freeing it frees what the step owns.
class TUndoData {
public:
    virtual ~TUndoData() = default;
};

struct TUndoNode {
    uint8_t Kind = 0;
    std::unique_ptr<TUndoData> Data;
    TUndoNode* Prev = nullptr;
    TUndoNode* Next = nullptr;
};

class TUndoList {
public:
    TUndoList();
    ~TUndoList();
    TUndoList(const TUndoList&) = delete;
    TUndoList& operator=(const TUndoList&) = delete;

    // The current step (the head when there is none).
    TUndoNode* UndoPos() const { return pos_; }
    // The head node; the last node.
    TUndoNode* FirstUndo() const;
    TUndoNode* LastUndo() const;
    // Appends a step after the last node and makes it the current one.
    TUndoNode* AddUndo(uint8_t kind, std::unique_ptr<TUndoData> data);
    // Unlinks and frees the nodes from `from` through `to` (the head itself
    // stands for the node after it and is never freed). Nothing when either
    // is null or `to` does not follow `from`. UndoPos ends at the last node.
    void DeleteUndo(TUndoNode* from, TUndoNode* to);
    void ClearUndo() { DeleteUndo(FirstUndo(), LastUndo()); }
    int32_t Count() const;

private:
    TUndoNode head_;
    TUndoNode* pos_;
};

// The operator's name of an undo kind 1..15 ("удаление объектов", ...);
// empty for other kinds.
std::string UndoActionName(uint8_t kind);
