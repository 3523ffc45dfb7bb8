object Form1: TForm1
  object Image1: TImage
    Picture.Data = {07544}
  end
end
