#pragma once
// Numbers of the message-table entries used by the batch run.

// Names of the twelve steps, completing the summary line "Произошли ошибки при:".
constexpr int msgStepNomenclature = 65128;   // "распознании номенклатуры"
constexpr int msgStepTrapezoid = 65129;      // "рассчете координат трапеции"
constexpr int msgStepCoordFile = 65130;      // "сохранении файла с координатами трапеций"
constexpr int msgStepLoad = 65131;           // "загрузке растра"
constexpr int msgStepHistogram = 65132;      // "построении гистограммы"
constexpr int msgStepFrameSearch = 65133;    // "поиске рамки"
constexpr int msgStepHandsOrient = 65134;    // "ручном ориентировании"
constexpr int msgStepRotate = 65135;         // "вращении изображения"
constexpr int msgStepCrop = 65104;           // "обрезке изображения"
constexpr int msgStepCopyMove = 65105;       // "копировании/перемещении растра"
constexpr int msgStepSave = 65106;           // "сохранении растра"
constexpr int msgStepOrientData = 65107;     // "сохранении данных ориентирования"

// The frame of the run.
constexpr int msgNothingToDo = 65216;        // "Нет заданий для выполнения, нажмите кнопку "Установки""
constexpr int msgNoFilesFound = 65247;       // "Не найдено ни одного файла для обработки."
constexpr int msgSearchDirFmt = 65287;       // "Поиск файлов в каталоге: %s"
constexpr int msgFilesFromList = 65288;      // "Обрабатываются файлы из списка"
constexpr int msgFilesFoundFmt = 65277;      // "Найдено файлов для обработки: %d"
constexpr int msgRunStartedFmt = 65225;      // "Обработка начата в %s"
constexpr int msgProcessingFileFmt = 65217;  // "Обрабатывается файл: %s"
constexpr int msgRunStopped = 65224;         // "Выполнение прервано"
constexpr int msgProcessedCountFmt = 65231;  // "Всего обработано растров: %d"
constexpr int msgErrorsIn = 65203;           // "Произошли ошибки при:"
constexpr int msgRunFinishedFmt = 65226;     // "Обработка закончена в %s"
constexpr int msgRunDurationFmt = 65227;     // "Затрачено времени %s"

// Sheet coordinates (steps 0 to 2 and the run's coordinate file).
constexpr int msgNomenclatureFmt = 65218;    // "Номенклатура распознана: %s"
constexpr int msgWrongZone = 65125;          // "Неверно выбрана зона"
constexpr int msgWrongCoordSystem = 65126;   // "Неверно указана система координат"
constexpr int msgWrongCoordFormat = 65127;   // "Неверно указан формат файла для сохранения координат"
constexpr int msgFileSaveErrorFmt = 65294;   // "Ошибка при сохранении файла: %s"
constexpr int msgClipboardFailed = 65236;    // "Ошибка копирования координат рамки в буфер обмена"
constexpr int msgClipboardDone = 65237;      // "Координаты рамки скопированы в буфер обмена"
constexpr int msgFrameFileFmt = 65273;       // "Координаты рамки записаны в файл: %s"
constexpr int msgRunFrameFileFmt = 65274;    // "Координаты рамок записаны в файл: %s"
constexpr int msgFrameQueued = 65275;        // "Координаты рамки добавлены для записи"

// This build's own messages (batch range 4000-4999).
constexpr int msgDmfOutputMissing = 4000;    // format 2 asked for, but no DMF writer is installed
constexpr int msgStepMissingFmt = 4001;      // a step whose body this build does not have
