// Terminal host part.
