# The task forms and wizards (UpdateSchedule, the add wizards, FastAdd, Reschedule and
# ScheduleExceptions) on the record-form base.
add_library(qv_task_forms STATIC)
target_sources(qv_task_forms PRIVATE
    ui/task_forms.cpp ui/task_forms.h
    ui/task_form.cpp ui/task_form.h
    ui/schedule_exceptions_window.cpp ui/schedule_exceptions_window.h
    ui/task_file_dialogs.cpp ui/task_file_dialogs.h
    ui/task_forms_for_lists.cpp ui/task_forms_for_lists.h
)
target_link_libraries(qv_task_forms PUBLIC qv_schedule qv_schedule_lists qv_task_field_layout qv_record_form qv_platform_qt
                      Qt6::Widgets)
qv_target_defaults(qv_task_forms)
