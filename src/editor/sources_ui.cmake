# The document window.
