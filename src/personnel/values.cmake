# Material values: the directory, the issues to employees and the clearance sheet.
target_sources(tevo_rules PRIVATE
    personnel/values/material_values.cpp personnel/values/material_values.h)
target_sources(tevo_screens PRIVATE
    personnel/values/value_directory.cpp personnel/values/value_directory.h
    personnel/values/value_name_editor.cpp personnel/values/value_name_editor.h
    personnel/values/value_selection.cpp personnel/values/value_selection.h
    personnel/values/issue_editor.cpp personnel/values/issue_editor.h
    personnel/values/card_issue_block.cpp personnel/values/card_issue_block.h)
