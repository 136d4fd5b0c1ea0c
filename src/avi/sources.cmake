# Movie reader sources.
