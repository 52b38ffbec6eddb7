#pragma once
// Numbers of the message-table entries used by the run window and the
// hand-over of a run's results to the preview.

constexpr int msgDonePercentPrefix = 65179;  // "Выполнено: " (followed by the percentage and "%")
constexpr int msgWorkFinished = 65180;       // "Работа окончена"
constexpr int msgStopCaption = 65181;        // "Прервать"
constexpr int msgCloseCaption = 65182;       // "Закрыть"
constexpr int msgLogWriteFailed = 65244;     // "Невозможно записать лог-файл на диск"
constexpr int msgOfferResultsCheck = 65097;  // "Обработка закончена. Рекомендуется выполнить проверку ..."
constexpr int msgResultsCaption = 65098;     // "Просмотр результатов"
