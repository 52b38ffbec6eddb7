/*
 * Creates the program's windows with new, the main window first, and deletes them in the reverse
 * order. After each delete the global pointer is set back to null.
 */
#include "ui/Forms.h"

#include "batch/windows/AutoForm.h"
#include "batch/windows/HandsForm.h"
#include "ui/AboutForm.h"
#include "ui/AdvParamsForm.h"
#include "ui/FormInfo.h"
#include "ui/MainForm.h"
#include "ui/ParamsForm.h"
#include "ui/PreviewForm.h"

namespace {
// Deleting a null pointer does nothing, so a second DestroyForms is harmless.
template <class Form>
void Destroy(Form*& form) {
    delete form;
    form = nullptr;
}
}  // namespace

void CreateForms() {
    MainForm = new TMainForm;
    ParamsForm = new TParamsForm;
    PreviewForm = new TPreviewForm;
    AboutForm = new TAboutForm;
    FormInfo = new TFormInfo;
    AdvParamsForm = new TAdvParamsForm;
    HandsForm = new THandsForm;
    AutoForm = new TAutoForm;
}

void DestroyForms() {
    Destroy(AutoForm);
    Destroy(HandsForm);
    Destroy(AdvParamsForm);
    Destroy(FormInfo);
    Destroy(AboutForm);
    Destroy(PreviewForm);
    Destroy(ParamsForm);
    Destroy(MainForm);
}
