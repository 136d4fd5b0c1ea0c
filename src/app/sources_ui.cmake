# Progress window, About box, help viewer, main window.
