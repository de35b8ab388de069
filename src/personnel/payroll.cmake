# Payroll program exchange: its folder, the pushes into its tables, the
# transfer codes and the reconciliation of the employee lists.
target_sources(tevo_rules PRIVATE
    personnel/payroll/payroll_folder.cpp personnel/payroll/payroll_folder.h
    personnel/payroll/payroll_exchange.cpp personnel/payroll/payroll_exchange.h
)
target_sources(tevo_rules PRIVATE
    personnel/payroll/transfer_codes.cpp personnel/payroll/transfer_codes.h
    personnel/payroll/reconciliation_report.cpp personnel/payroll/reconciliation_report.h
)
# The command line's payroll exchange verb.
target_sources(tevo_rules PRIVATE app/cli_payroll.cpp app/cli_payroll.h)
target_sources(tevo_screens PRIVATE
    personnel/payroll/payroll_folder_dialog.cpp personnel/payroll/payroll_folder_dialog.h
    personnel/payroll/transfer_codes_screen.cpp personnel/payroll/transfer_codes_screen.h
)
