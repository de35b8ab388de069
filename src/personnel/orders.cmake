# Daily piece-work orders: rules and the screen.
target_sources(tevo_rules PRIVATE
    personnel/orders/daily_orders.cpp personnel/orders/daily_orders.h)
target_sources(tevo_screens PRIVATE
    personnel/orders/daily_orders_screen.cpp personnel/orders/daily_orders_screen.h)
