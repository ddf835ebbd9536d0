import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// A named icon drawn as a glyph of the system font.
Text {
    id: root
    property string name: ""
    property real size: 20

    readonly property var glyphs: ({
        "home": "⌂", "home_rounded": "⌂", "receipt_long": "☰", "receipt_long_outlined": "☰",
        "qr_code_2": "▦", "explore_outlined": "◎", "person": "☺", "person_rounded": "☺",
        "login_rounded": "➜", "account_balance": "♜", "account_balance_rounded": "♜",
        "account_balance_outlined": "♜", "admin_panel_settings": "⚙", "admin_panel_settings_rounded": "⚙",
        "auto_awesome_rounded": "✦", "space_dashboard_outlined": "▣", "dashboard_customize": "▤",
        "tune": "≡", "manage_search": "⌕", "point_of_sale": "¤", "hub": "✳", "storefront": "⌂",
        "storefront_outlined": "⌂", "account_balance_wallet": "▭", "paid": "$", "history": "↺",
        "confirmation_num": "▟", "verified": "✔", "people_alt": "☻", "people_alt_outlined": "☻",
        "assessment": "▥", "verified_user_outlined": "✔", "business_outlined": "▦", "badge_outlined": "▢",
        "more_horiz": "⋯", "check": "✓", "chevron_right": "›", "arrow_back": "←", "close": "✕", "lock": "⚷", "lock_outline": "⚷", "explore": "◎",
        "info": "ℹ", "schedule": "◷", "check_circle": "✔", "error": "⊘", "help": "?", "warning": "⚠",
        "timelapse": "◔", "refresh": "↻", "search": "⌕", "clear": "✕", "light_mode": "☀",
        "dark_mode": "☾", "error_outline": "⊘", "mail": "✉", "key": "⚷", "lock_reset": "⟲",
        "phone": "☎", "phone_locked": "☎", "person_add": "✚", "arrow_forward": "→", "fingerprint": "◉",
        "shield": "⬡", "logout": "⇥",
        "pin": "#", "content_copy": "❐", "qr_code_scanner": "▣", "person_outline": "☺",
        "south_west": "↙", "north_east": "↗", "add": "+", "unfold_more": "⇕", "business": "▦",
        "account_balance_wallet_outlined": "▭", "share_outlined": "↗", "print_outlined": "▤",
        "notifications": "♪", "open_in_new": "⇱", "restart_alt": "↺", "devices": "▭", "lock_open": "⚷",
        "smartphone": "▯", "password": "✱",
        // Each module's own names go on its line below.
        // history:
        // statements and cards:
        "picture_as_pdf": "▤", "download": "⤓", "credit_card": "▭",
        // withdrawals:
        // deposits:
        "payments": "¤", "map": "⚑", "attach_file": "⊕", "receipt": "▤",
        // contacts:
        // protection:
        // appearance:
        "palette": "◐", "badge": "▢", "visibility": "◉", "date_range": "▦", "calendar_month": "▦",
        "arrow_upward": "↑", "arrow_downward": "↓", "edit": "✎", "delete_outline": "✕", "description": "▤",
        "blur_on": "❋", "format_align_left": "⇤", "format_align_center": "↔", "format_align_right": "⇥",
        "circle": "●", "square": "■", "hexagon": "⬢", "chevron_left": "‹",
        "": "•"
    })

    text: glyphs[name] !== undefined ? glyphs[name] : "•"
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: ZorvaneTheme.palette.icon
    Accessible.ignored: true
}
