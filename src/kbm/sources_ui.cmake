# Properties dialog and device chooser.
