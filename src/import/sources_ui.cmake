# Crop marks and the Add Picture dialog.
