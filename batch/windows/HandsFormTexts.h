/*
 * Holds the Russian captions, labels and status-bar hints of the manual orientation window as
 * constant C strings in the handstext namespace. HandsOrientingCaption joins kOrientingCaption,
 * kZoomLabel and kCurrentPointLabel with the file name, zoom and point number, and the two point
 * formats carry a %s filled by PointButtonCaption.
 */
#pragma once
// The texts of the manual orientation window.

namespace handstext {

inline constexpr const char* kIdleCaption = "Обработка файлов";
// Followed by " - " and the shortened file name in the orienting caption.
inline constexpr const char* kOrientingCaption = "Ориентируется файл";
inline constexpr const char* kZoomLabel = "масштаб:";
inline constexpr const char* kCurrentPointLabel = "текущая точка:";

// The operator hints the status bar shows in turn.
inline constexpr const char* kFirstPointHint =
    "Первая опорная точка в левом верхнем углу, отсчет по часовой стрелке";
// Tells the operator that Ctrl places the marker and a double click sets the current reference
// point.
inline constexpr const char* kCtrlHint =
    "Используйте Ctrl чтобы установить маркер, двойной щелчок устанавливает текущую опорную точку";

inline constexpr const char* kControlsHint = "Esc чтобы пропустить файл и перейти к следующему";
inline constexpr const char* kLeftHint = "Маркер влево";
inline constexpr const char* kRightHint = "Маркер вправо";
inline constexpr const char* kUpHint = "Маркер вверх";
inline constexpr const char* kDownHint = "Маркер вниз";
inline constexpr const char* kSetPointHint = "Устанавливает точку отмеченную маркером как опорную";
// The %s becomes the corner's number, or nothing when the corner is 0.
inline constexpr const char* kCancelPointFmt = "Отменить точку %s";
inline constexpr const char* kCancelPointHint = "Отменяет последнюю установленную опорную точку";
// Filled the same way as kCancelPointFmt through PointButtonCaption.
inline constexpr const char* kRepeatPointFmt = "Повторить точку %s";
inline constexpr const char* kRepeatPointHint = "Возвращает ранее установленную опорную точку";
inline constexpr const char* kZoomOutCaption = "Уменьшить";
inline constexpr const char* kZoomOutHint = "Уменьшить масштаб отображения";
inline constexpr const char* kZoomInCaption = "Увеличить";
inline constexpr const char* kZoomInHint = "Увеличить масштаб отображения";

}  // namespace handstext
