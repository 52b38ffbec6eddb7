// Compiling a formula into a tree; the registry of its nodes.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcNode.h"

int32_t TCalcul::Compile(const std::string& text) {
    ClearNodes();
    FError = false;
    FErrorText.clear();
    WriteClockVariables();
    PrevPrevToken = 0;
    PrevToken = 0;
    Pos = 0;
    Depth = 0;
    Token = calc::tkEnd;
    TokenText.clear();
    DefinedNames.clear();
    Root = ParseExpression(text);
    if (Root) Root->Kind = ResultKind;
    // Unbalanced parentheses leave no tree and no message: the evaluation
    // of the missing root reports them.
    if (!Root || Depth != 0 || FError) {
        ClearNodes();
        return -1;
    }
    return static_cast<int32_t>(Nodes.size());
}

// The registry owns every node made since the last compile, so that a
// failed compile loses none, whether or not it joined the tree.
void TCalcul::ClearNodes() {
    Root = nullptr;
    Nodes.clear();
}

TCalcNode* TCalcul::NewNode(int32_t op, const std::string& text, TCalcNode* left, TCalcNode* right) {
    auto node = std::make_unique<TCalcNode>();
    node->Id = static_cast<int32_t>(Nodes.size()) + 1;
    node->Op = op;
    node->Text = text;
    node->Left = left;
    node->Right = right;
    Nodes.push_back(std::move(node));
    return Nodes.back().get();
}
