# The schedule search (SearchSchedule and its small windows), opened by the schedule list's
# "Search"; its fields are laid out as the task form's.
add_library(qv_schedule_search STATIC)
target_sources(qv_schedule_search PRIVATE
    ui/search_schedule.cpp ui/search_schedule.h
    ui/search_dialogs.cpp ui/search_dialogs.h
    ui/task_field_texts.h
)
target_link_libraries(qv_schedule_search PUBLIC qv_schedule qv_schedule_lists qv_task_field_layout qv_record_form
    qv_platform_qt qv_window_placement Qt6::Widgets)
qv_target_defaults(qv_schedule_search)
