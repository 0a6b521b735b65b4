# Start-up: the main window's place, size and title, the first page, and a clean exit by the close button.
e2e_case "main window opens at (50, 50), 430 x 305, and closes with exit code 0"
e2e_start
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1
    read -r x y w h < <(e2e_geometry "$main")
    e2e_shot start
    if e2e_check "geometry $x $y $w $h" test "$x $y $w $h" = "50 50 430 305"; then
        e2e_click "$main" 405 10          # close button: 385..425 x 1..20
        e2e_wait_exit 15
        e2e_check "exit code $E2E_CODE" test "$E2E_CODE" = 0 && e2e_ok
    fi
else
    e2e_fail "no window titled $E2E_TITLE"
fi
e2e_stop
