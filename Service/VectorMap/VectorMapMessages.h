#pragma once
// Numbers of the message-table entries of the vector map (Service/VectorMap).

constexpr int msgCyclicFormulaFmt = 3000;  // "Ошибка в формуле -циклическая ссылка, параметр: %s"
constexpr int msgAbstractError = 3001;     // "Abstract Error"
// Names of undo actions, one per undo kind 1..15 (msgUndoActionFirst + kind - 1).
constexpr int msgUndoActionFirst = 3010;   // "удаление объектов" ... "изменение объектов"
constexpr int msgUndoActionLast = 3024;
