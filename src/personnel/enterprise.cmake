# Enterprise tree: employers, branches and divisions, their screens and pickers.
target_sources(tevo_rules PRIVATE
    personnel/enterprise/enterprise_tree.cpp personnel/enterprise/enterprise_tree.h
    personnel/enterprise/unit_picks.cpp personnel/enterprise/unit_picks.h
)
target_sources(tevo_screens PRIVATE
    personnel/enterprise/employer_list.cpp personnel/enterprise/employer_list.h
    personnel/enterprise/employer_card.cpp personnel/enterprise/employer_card.h
    personnel/enterprise/unit_name_dialog.cpp personnel/enterprise/unit_name_dialog.h
    personnel/enterprise/unit_choice_dialog.cpp personnel/enterprise/unit_choice_dialog.h
    personnel/enterprise/division_selection.cpp personnel/enterprise/division_selection.h
    personnel/enterprise/branch_division_selection.cpp personnel/enterprise/branch_division_selection.h
)
